#include "server/cluster.h"

namespace server {

ClusterAddress Cluster::nextListed() {
    if (m_listed.empty()) return m_self;
    std::lock_guard lock(m_turnMutex);
    return m_listed[m_turn++ % m_listed.size()];
}

std::string addressReply(const ClusterAddress& a) {
    return a.host + "," + std::to_string(a.hallPort) + "H" + a.host + "," + std::to_string(a.gamePort) + "G";
}

}  // namespace server
