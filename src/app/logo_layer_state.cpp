/*
 * Defines the process-wide server address strings, which all start empty.
 */
#include "app/logo_layer.h"

std::string LogoLayer::gHIpStr;
std::string LogoLayer::gHPortStr;
std::string LogoLayer::gGIpStr;
std::string LogoLayer::gGPortStr;
