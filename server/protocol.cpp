/*
 * Builds the frame rules of the two protocols: the caller's frame limit and a table from message
 * number to payload length. Only messages a client sends are listed.
 */
#include "server/protocol.h"

namespace server {

FrameRules hallRules(uint32_t maxFrame) {
    FrameRules r;
    r.maxFrame = maxFrame;
    r.lengths = {{hall::NewAccount, 1}, {hall::Login, 90},     {hall::Profile, 72},      {hall::SetName, 31},
                 {hall::Rating, 1},     {hall::RedPacket, 4},  {hall::LoginReward, 1},   {hall::VipGift, 1},
                 {hall::SpendUpgrade, 8}, {hall::SpendRoom, 4}, {hall::SpendUnlock, 2}};
    return r;
}

// Kept apart from the hall table because numbers and lengths differ between them: Login is 82 with
// 90 bytes there, 1 with 91 here.
FrameRules gameRules(uint32_t maxFrame) {
    FrameRules r;
    r.maxFrame = maxFrame;
    r.lengths = {{game::Login, 91},       {game::KeepAlive, 1},    {game::Bet, 2},     {game::CatchReport, 12},
                 {game::TableRequest, 1}, {game::LevelUp, 8},      {game::SpendUnlock, 2}, {game::Skill, 2},
                 {game::Mission, 6},      {game::OnlineReward, 1}, {game::VipGift, 1}, {game::FirstMatch, 1},
                 {game::MatchRank, 4}};
    return r;
}

}  // namespace server
