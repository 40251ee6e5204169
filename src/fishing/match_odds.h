#pragma once
// The match odds file and the match bonus roll. The file is fetched once when a match
// starts (tier = match room - 90) into GameSceneState's gailv_* statics; the match clock
// rolls at its first tick and again at second gailv_shijian. Main thread only.

class MatchOdds {
public:
    // GameScene::load_gailv: fetches the file of tier 0..3. A failed request clears
    // is_success_load; a file of fewer than 69 numbers, or one whose values are no
    // percentages or that has more kinds than the table, leaves everything as it was (the
    // last good file's values, or none).
    static void load(int tier);
    // GameScene::suiji_jiafen: one roll against jia_gailv percent, stored in is_jiafen.
    static bool roll();
    // One tick of the match clock's second counter (-1 when the match starts): rolls at -1
    // and at gailv_shijian; counts on only while a file is loaded.
    static void tick(int& secondCounter);
};
