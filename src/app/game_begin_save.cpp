// GameBegin's save files: the title screen's statics hand the work to data/save_file.
#include "app/game_begin.h"

#include "data/save_file.h"

int GameBegin::getFileData(const std::string& name) { return data::readSaveFile(name); }

void GameBegin::setFileData(const std::string& name, int value) { data::writeSaveFile(name, value); }
