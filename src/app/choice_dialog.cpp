/*
 * Puts a row of buttons on a common message dialog. Each button shares the panel's width equally
 * with the others, and its handler removes the dialog before it runs the caller's choice.
 */
#include "app/choice_dialog.h"

#include "engine/ui/label.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/nine_slice.h"
#include "hall/game_hall_layer.h"
#include "data/game_begin_services.h"

namespace {

constexpr float kButtonHeight = 50;
constexpr float kButtonGap = 10;
constexpr float kButtonRowY = 0.18f;  // of the panel's height, as the dialogs' confirm buttons

eng::RefPtr<eng::Node> buttonFace(const std::string& text, float width) {
    eng::RefPtr<eng::NineSlice> face = eng::NineSlice::createFromFrame("bs_kuang1.png", eng::Rect(20, 20, 10, 10));
    face->setPreferredSize({width, kButtonHeight});
    eng::RefPtr<eng::Label> label = eng::Label::createWithFont(text, GameHallLayer::wordKind, 22);
    label->setColor({255, 242, 0});
    label->setPosition(width / 2, kButtonHeight / 2);
    // Long labels shrink to leave 6 units free on each side: on a button 100 wide, a label of 176
    // is scaled by 88 / 176 = 0.5.
    if (label->getContentSize().width > width - 12) label->setScale((width - 12) / label->getContentSize().width);
    face->addChild(label, 1);
    return face;
}

}  // namespace

eng::RefPtr<Gongxi> createChoiceDialog(const std::string& text, std::vector<DialogChoice> choices) {
    eng::RefPtr<Gongxi> dialog = Gongxi::create(99, text);
    // With no choices the plain dialog is returned, which also keeps n above zero for the division
    // below.
    if (!dialog || choices.empty()) return dialog;
    eng::Node* panel = dialog->getPanel();
    const float n = static_cast<float>(choices.size());
    // Margins of 10 at both ends and n - 1 gaps come off first. On a panel 430 wide, two buttons
    // get (430 - 20 - 10) / 2 = 200 each, centred at 110 and 320.
    const float width = (Gongxi::kPanelWidth - 20 - kButtonGap * (n - 1)) / n;
    std::vector<eng::RefPtr<eng::MenuItem>> items;
    // The handlers keep a raw pointer: a counted one would let the dialog own itself through its
    // buttons.
    Gongxi* self = dialog.get();
    for (size_t i = 0; i < choices.size(); ++i) {
        std::function<void()> onChoose = choices[i].onChoose;
        eng::RefPtr<eng::LabelButton> button =
            eng::LabelButton::create(buttonFace(choices[i].text, width), [self, onChoose](eng::Ref*) {
                GameBeginServices::buttonSound();
                // Held for the call: removing the dialog must not end the handler's owner.
                eng::RefPtr<Gongxi> keep(self);
                self->removeFromParent();
                if (onChoose) onChoose();
            });
        button->setPosition(10 + width / 2 + static_cast<float>(i) * (width + kButtonGap),
                            kButtonRowY * Gongxi::kPanelHeight);
        items.push_back(button);
    }
    eng::RefPtr<eng::Menu> menu = eng::Menu::create(items);
    menu->setPosition(0, 0);
    panel->addChild(menu, Gongxi::kLineZ + 1);
    return dialog;
}
