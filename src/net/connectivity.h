#pragma once
// The connectivity check made before a match registration: a POST of "R = 10" to the
// configured check address. Any completed transfer counts, whatever the reply (an HTTP
// error status included: the network answered).

#include "net/net_settings.h"

namespace net {

bool checkConnectivity(const NetSettings& settings);

}  // namespace net
