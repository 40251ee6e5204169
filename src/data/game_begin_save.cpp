// GameBegin's save files: the title screen's statics hand the work to data/save_file.
#include "state/game_begin_state.h"

#include "data/save_file.h"

int GameBeginState::getFileData(const std::string& name) { return data::readSaveFile(name); }

void GameBeginState::setFileData(const std::string& name, int value) { data::writeSaveFile(name, value); }
