/*
 * Gives menu items their callback and their normal, pressed and disabled looks. The base item
 * holds the callback and runs it on activation. Sprite buttons keep up to three child images and
 * show one of them, chosen again after a change of state or image. Image buttons only build those
 * children from file names, while label buttons have a single child and show their state by scale
 * and colour.
 */
#include "engine/ui/menu_item.h"

#include "engine/ui/sprite.h"

namespace eng {
namespace {

constexpr float kPressedLabelScale = 1.1f;
constexpr Rgb kDisabledLabelColor{126, 126, 126};

}  // namespace

bool MenuItem::initItem(Callback cb) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    m_callback = std::move(cb);
    return true;
}

void MenuItem::activate() {
    // A disabled item or one without a callback ignores activation silently.
    if (!m_enabled || !m_callback) return;
    RefPtr<MenuItem> self(this);  // the callback may remove the item
    Callback cb = m_callback;     // ... or replace its own callback
    cb(this);
}

// --- SpriteButton ---

RefPtr<SpriteButton> SpriteButton::create(Ptr<Node> normal, Ptr<Node> selected, Ptr<Node> disabled, Callback cb) {
    RefPtr<SpriteButton> item(new SpriteButton());
    if (!item->initSprite(normal, selected, disabled, std::move(cb))) return nullptr;
    return item;
}

RefPtr<SpriteButton> SpriteButton::create(Ptr<Node> normal, Ptr<Node> selected, Callback cb) {
    return create(normal, selected, nullptr, std::move(cb));
}

bool SpriteButton::initSprite(Node* normal, Node* selected, Node* disabled, Callback cb) {
    if (!initItem(std::move(cb))) return false;
    // The item has to be initialised first, because the images are added to it as children.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps the node in one of the three slots; null just empties the slot. Setting the node already
// there changes nothing, which avoids removing and adding the same child.
void SpriteButton::replaceImage(RefPtr<Node>& slot, Node* n) {
    if (slot == n) return;
    if (slot) removeChild(slot);
    slot.reset(n);
    if (n) {
        // Anchored at the lower-left corner, an image starts at the item's origin whatever its
        // size.
        n->setAnchorPoint({0, 0});
        n->setPosition(0, 0);
        addChild(n);
    }
    // A newly added image may be visible, so visibility is settled again at once.
    showImage();
}

void SpriteButton::setNormalImage(Ptr<Node> n) {
    replaceImage(m_normal, n);
    // The normal image alone sets the item's size, and with it the touch area; without one the
    // size is empty.
    setContentSize(n ? n->getContentSize() : Size());
}

void SpriteButton::setSelectedImage(Ptr<Node> n) { replaceImage(m_pressed, n); }

void SpriteButton::setDisabledImage(Ptr<Node> n) { replaceImage(m_disabled, n); }

void SpriteButton::showImage() {
    // The normal image stands in for a missing one. Disabled wins over pressed: a disabled item
    // that is still selected shows the disabled image, or the normal one if it has none.
    Node* shown = m_normal.get();
    if (!isEnabled() && m_disabled) shown = m_disabled.get();
    else if (isEnabled() && isSelected() && m_pressed) shown = m_pressed.get();
    for (Node* n : {m_normal.get(), m_pressed.get(), m_disabled.get()})
        if (n) n->setVisible(n == shown);
}

void SpriteButton::selected() {
    // The base class updates the state first, since showImage reads it; the two overrides below
    // keep the same order.
    MenuItem::selected();
    showImage();
}

void SpriteButton::unselected() {
    MenuItem::unselected();
    showImage();
}

void SpriteButton::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    showImage();
}

// --- ImageButton ---

RefPtr<ImageButton> ImageButton::create(const std::string& normalFile, const std::string& selectedFile,
                                            const std::string& disabledFile, Callback cb) {
    // An empty file name means no image for that state, so no sprite is created for it.
    auto image = [](const std::string& f) { return f.empty() ? nullptr : Sprite::create(f); };
    RefPtr<Sprite> normal = image(normalFile), pressed = image(selectedFile), disabled = image(disabledFile);
    RefPtr<ImageButton> item(new ImageButton());
    if (!item->initSprite(normal, pressed, disabled, std::move(cb))) return nullptr;
    return item;
}

RefPtr<ImageButton> ImageButton::create(const std::string& normalFile, const std::string& selectedFile,
                                            Callback cb) {
    return create(normalFile, selectedFile, std::string(), std::move(cb));
}

// --- LabelButton ---

RefPtr<LabelButton> LabelButton::create(Ptr<Node> label, Callback cb) {
    RefPtr<LabelButton> item(new LabelButton());
    if (!item->initItem(std::move(cb))) return nullptr;
    item->m_label.reset(label);
    if (label) {
        // Remembered so that enabling the item again can undo the grey of the disabled state.
        item->m_color = label->getColor();
        label->setAnchorPoint({0, 0});
        label->setPosition(0, 0);
        item->setContentSize(label->getContentSize());
        item->addChild(label);
    }
    return item;
}

void LabelButton::setEnabled(bool on) {
    // Runs before the base class call because it compares the new state with the old one; only a
    // real change recolours the label.
    if (m_label && on != isEnabled()) m_label->setColor(on ? m_color : kDisabledLabelColor);
    MenuItem::setEnabled(on);
}

void LabelButton::selected() {
    MenuItem::selected();
    // The item is anchored at its centre, so it grows evenly to all sides. Its touch area grows
    // too: a label 100 wide reacts over 110 while pressed.
    setScale(kPressedLabelScale);
}

void LabelButton::unselected() {
    MenuItem::unselected();
    setScale(1);
}

}  // namespace eng
