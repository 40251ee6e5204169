#pragma once
// Menu items: buttons inside a Menu. An item is selected while a finger is on it and
// activated (its callback called) when the finger lifts on it. A disabled item shows its
// disabled image and takes no touches. The anchor starts at the centre.
//
//   SpriteButton: normal, pressed (selected) and disabled nodes; a missing pressed or
//     disabled node shows the normal one. The content size is the normal node's.
//   ImageButton: the same from picture files.
//   LabelButton: any node (a label) as the button; it grows a little while pressed.

#include <functional>
#include <string>

#include "engine/scene/node.h"

namespace eng {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    void setCallback(Callback cb) { m_callback = std::move(cb); }
    // Calls the callback when enabled; the item is its own sender.
    virtual void activate();
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

protected:
    MenuItem() = default;
    bool initItem(Callback cb);

private:
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

class SpriteButton : public MenuItem {
public:
    static RefPtr<SpriteButton> create(Ptr<Node> normal, Ptr<Node> selected, Ptr<Node> disabled,
                                         Callback cb = {});
    static RefPtr<SpriteButton> create(Ptr<Node> normal, Ptr<Node> selected, Callback cb = {});

    void setNormalImage(Ptr<Node> n);
    void setSelectedImage(Ptr<Node> n);
    void setDisabledImage(Ptr<Node> n);
    Node* getNormalImage() const { return m_normal.get(); }
    Node* getSelectedImage() const { return m_pressed.get(); }
    Node* getDisabledImage() const { return m_disabled.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

protected:
    SpriteButton() = default;
    bool initSprite(Node* normal, Node* selected, Node* disabled, Callback cb);

private:
    void replaceImage(RefPtr<Node>& slot, Node* n);
    void showImage();

    RefPtr<Node> m_normal, m_pressed, m_disabled;
};

class ImageButton : public SpriteButton {
public:
    // Empty file names mean no such image. A missing picture gives an empty image.
    static RefPtr<ImageButton> create(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile, Callback cb = {});
    static RefPtr<ImageButton> create(const std::string& normalFile, const std::string& selectedFile,
                                        Callback cb = {});

protected:
    ImageButton() = default;
};

class LabelButton : public MenuItem {
public:
    static RefPtr<LabelButton> create(Ptr<Node> label, Callback cb = {});
    Node* getLabel() const { return m_label.get(); }
    // Grey while disabled.
    void setEnabled(bool on) override;
    void selected() override;
    void unselected() override;

protected:
    LabelButton() = default;

private:
    RefPtr<Node> m_label;
    Rgb m_color;
};

}  // namespace eng
