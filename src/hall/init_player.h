#pragma once
// InitPlayer: the profile screen, where the player picks a display name and one of eight
// avatars. Changes are stored as they are made; confirm (queding) sends them to the hall
// server (hall message 84) and close (exit) puts back the name and avatar of the opening.
// Both lead to the hall.
//
// A typed name is checked against the sensitive-word list (byte substrings); a name with
// such a word is refused with a dialog and the stored name comes back into the box.

#include <array>
#include <string>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/nine_slice.h"
#include "engine/ui/sprite.h"

class InitPlayer : public eng::Layer, public eng::EditBoxWatcher {
public:
    static constexpr int kAvatars = 8;
    static constexpr int kNameCharacters = 7;
    static constexpr int kNoticeTag = 50;
    static constexpr float kPanelWidth = 940;
    static constexpr float kPanelHeight = 560;

    // The screen in a new scene.
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<InitPlayer> create();
    bool init() override;

    void exit();
    void queding();
    void suijiName(eng::Ref* sender);
    // The avatar button with tag i (1 to 8).
    void xz_touxiang(eng::Ref* sender);
    void chooseAvatar(int i);
    void jinzhi(float dt);
    void onReturn(eng::EditBox* box) override;

    // Where avatar button i sits in the panel.
    static eng::Vec2 avatarPosition(int i);

    int getSelected() const { return selected; }
    bool isLocked() const { return locked; }
    eng::EditBox* getNameBox() const { return nameBox.get(); }
    eng::NineSlice* getPanel() const { return panel.get(); }

private:
    InitPlayer() = default;
    using eng::Layer::init;
    void leaveToHall();

    std::string openingName;
    int openingAvatar = 1;
    int selected = 1;
    bool locked = false;
    bool done = false;
    eng::Size visibleSize;
    eng::RefPtr<eng::NineSlice> panel;
    eng::RefPtr<eng::EditBox> nameBox;
    eng::RefPtr<eng::Sprite> highlight;  // the ring around the chosen avatar
    eng::RefPtr<eng::ClipRect> portraitClip;
    std::array<eng::RefPtr<eng::Sprite>, 2> portraits;  // shown, and the one that slides in next
};
