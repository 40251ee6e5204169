/*
 * Gives the static dengluCheng its single definition and zero starting value.
 */
#include "app/game_begin.h"

unsigned char GameBegin::dengluCheng = 0;
