// The character maps of the game and the cells their readers cut them into (first character
// '0'). The generator draws each map in these cells; the tests and the previews cut them the
// same way.
#pragma once

namespace art {

struct CharMapReader {
  const char* file;
  int cellW, cellH;
  bool justTheDigits;  // exactly the ten digits from '0'; otherwise more cells may follow
};

inline constexpr CharMapReader kCharMapReaders[] = {
    {"img/fengshunum.png", 11, 17, false},   {"img/hall_huangjinzi.png", 34, 41, false},
    {"img/goldword.png", 36, 44, false},     {"img/bfishnum.png", 35, 57, false},
    {"img/smallfont.png", 8, 13, false},     {"img/lvupnum.png", 25, 30, false},
    {"img/fishdeadnum.png", 18, 28, false},  {"img/Lvnum.png", 16, 22, false},
    {"img/HB_word.png", 40, 61, true},       {"img/zpwenzi.png", 20, 23, true},
    {"img/clocknum.png", 19, 31, true},      {"img/onedao9.png", 24, 32, true},
    {"img/bluenum.png", 20, 28, true},       {"img/hall_suoxiaozi.png", 14, 20, true},
};

}  // namespace art
