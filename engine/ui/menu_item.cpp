#include "engine/ui/menu_item.h"

#include "engine/ui/sprite.h"

namespace eng {
namespace {

constexpr float kPressedLabelScale = 1.1f;
constexpr Color3B kDisabledLabelColor{126, 126, 126};

}  // namespace

bool MenuItem::initItem(Callback cb) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    m_callback = std::move(cb);
    return true;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback) return;
    RefPtr<MenuItem> self(this);  // the callback may remove the item
    Callback cb = m_callback;     // ... or replace its own callback
    cb(this);
}

// --- MenuItemSprite ---

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
    RefPtr<MenuItemSprite> item(new MenuItemSprite());
    if (!item->initSprite(normal, selected, disabled, std::move(cb))) return nullptr;
    return item;
}

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Callback cb) {
    return create(normal, selected, nullptr, std::move(cb));
}

bool MenuItemSprite::initSprite(Node* normal, Node* selected, Node* disabled, Callback cb) {
    if (!initItem(std::move(cb))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* n) {
    if (slot == n) return;
    if (slot) removeChild(slot);
    slot = n;
    if (n) {
        n->setAnchorPoint({0, 0});
        n->setPosition(0, 0);
        addChild(n);
    }
    showImage();
}

void MenuItemSprite::setNormalImage(Node* n) {
    replaceImage(m_normal, n);
    setContentSize(n ? n->getContentSize() : Size());
}

void MenuItemSprite::setSelectedImage(Node* n) { replaceImage(m_pressed, n); }

void MenuItemSprite::setDisabledImage(Node* n) { replaceImage(m_disabled, n); }

void MenuItemSprite::showImage() {
    Node* shown = m_normal.get();
    if (!isEnabled() && m_disabled) shown = m_disabled.get();
    else if (isEnabled() && isSelected() && m_pressed) shown = m_pressed.get();
    for (Node* n : {m_normal.get(), m_pressed.get(), m_disabled.get()})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    showImage();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showImage();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    showImage();
}

// --- MenuItemImage ---

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                            const std::string& disabledFile, Callback cb) {
    auto image = [](const std::string& f) { return f.empty() ? nullptr : Sprite::create(f); };
    RefPtr<Sprite> normal = image(normalFile), pressed = image(selectedFile), disabled = image(disabledFile);
    RefPtr<MenuItemImage> item(new MenuItemImage());
    if (!item->initSprite(normal, pressed, disabled, std::move(cb))) return nullptr;
    return item;
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                            Callback cb) {
    return create(normalFile, selectedFile, std::string(), std::move(cb));
}

// --- MenuItemLabel ---

RefPtr<MenuItemLabel> MenuItemLabel::create(Node* label, Callback cb) {
    RefPtr<MenuItemLabel> item(new MenuItemLabel());
    if (!item->initItem(std::move(cb))) return nullptr;
    item->m_label = label;
    if (label) {
        item->m_color = label->getColor();
        label->setAnchorPoint({0, 0});
        label->setPosition(0, 0);
        item->setContentSize(label->getContentSize());
        item->addChild(label);
    }
    return item;
}

void MenuItemLabel::setEnabled(bool on) {
    if (m_label && on != isEnabled()) m_label->setColor(on ? m_color : kDisabledLabelColor);
    MenuItem::setEnabled(on);
}

void MenuItemLabel::selected() {
    MenuItem::selected();
    setScale(kPressedLabelScale);
}

void MenuItemLabel::unselected() {
    MenuItem::unselected();
    setScale(1);
}

}  // namespace eng
