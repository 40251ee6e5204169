#include "fishing/fish_shadow.h"

#include <algorithm>

eng::RefPtr<FishShadow> FishShadow::create(eng::Sprite* body) {
    eng::RefPtr<FishShadow> s(new FishShadow());
    if (!s->init(body)) return nullptr;
    return s;
}

bool FishShadow::init(eng::Sprite* body) {
    if (!body) return false;
    m_body = body;
    m_picture = eng::Sprite::create();
    m_picture->setColor({0, 0, 0});
    addChild(m_picture, kPictureZ);
    // Placed at once so that it is never drawn at the origin before its first frame; the
    // body's scale is taken from the first frame on.
    place();
    m_picture->setScale(kStartScale);
    return true;
}

uint8_t FishShadow::shadowOpacity(uint8_t bodyOpacity) {
    return static_cast<uint8_t>(std::max(static_cast<int>(bodyOpacity) - 130, 20));
}

void FishShadow::place() {
    eng::SpriteFrame* frame = m_body->getSpriteFrame();
    if (!m_picture->isFrameDisplayed(frame)) m_picture->setSpriteFrame(frame);
    const eng::Size size = m_body->getContentSize();
    m_picture->setRotation(m_body->getRotation());
    m_picture->setPosition(m_body->getPositionX() - size.width / 4, m_body->getPositionY() - size.height / 4);
    m_picture->setOpacity(shadowOpacity(m_body->getOpacity()));
}

void FishShadow::follow() {
    place();
    m_picture->setScaleX(m_body->getScaleX());
    m_picture->setScaleY(m_body->getScaleY());
}
