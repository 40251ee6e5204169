// GameBegin's save files: the title screen's statics hand the work to data/save_file.
#include "data/game_begin_services.h"

#include "data/save_file.h"

int GameBeginServices::getFileData(const std::string& name) { return data::readSaveFile(name); }

void GameBeginServices::setFileData(const std::string& name, int value) { data::writeSaveFile(name, value); }
