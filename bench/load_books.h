#pragma once
// The books of a load run as a PostgreSQL store holds them, read after the run: for every
// account, coins = the ledger (its start row included) - the wagered sum; and every credit a
// client received (acknowledged) has its catch row, so none was acknowledged without a commit.

#include <libpq-fe.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/load_client.h"

namespace load {

struct StoredBooks {
    bool read = false;
    std::string error;
    int64_t accounts = 0;
    int64_t disagreeing = 0;       // accounts whose coins are not the ledger less the wagered
    int64_t unbacked = 0;          // clients that received more credits than their catch rows
    int64_t overWagered = 0;       // clients whose stored wagered sum exceeds the bets they sent
    int64_t refundedCoins = 0;     // refund rows of all accounts
};

inline StoredBooks storedBooks(const std::string& url, const std::vector<Client>& clients) {
    StoredBooks b;
    PGconn* db = PQconnectdb(url.c_str());
    if (PQstatus(db) != CONNECTION_OK) {
        b.error = PQerrorMessage(db);
        PQfinish(db);
        return b;
    }
    PGresult* r = PQexec(db,
                         "SELECT a.name, a.coins, a.wagered, COALESCE(SUM(l.coins), 0), "
                         "COUNT(*) FILTER (WHERE l.kind = 'catch'), "
                         "COALESCE(SUM(l.coins) FILTER (WHERE l.kind = 'catch'), 0), "
                         "COALESCE(SUM(l.coins) FILTER (WHERE l.kind = 'refund'), 0) "
                         "FROM accounts a LEFT JOIN ledger l ON l.account = a.id GROUP BY a.id");
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        b.error = PQerrorMessage(db);
        PQclear(r);
        PQfinish(db);
        return b;
    }
    struct Row {
        int64_t wagered, catches, catchCoins;
    };
    std::map<std::string, Row> rows;
    auto number = [&](int row, int col) { return std::stoll(PQgetvalue(r, row, col)); };
    for (int i = 0; i < PQntuples(r); ++i) {
        ++b.accounts;
        const int64_t coins = number(i, 1), wagered = number(i, 2), ledger = number(i, 3);
        if (coins != ledger - wagered) ++b.disagreeing;
        b.refundedCoins += number(i, 6);
        rows[PQgetvalue(r, i, 0)] = {wagered, number(i, 4), number(i, 5)};
    }
    PQclear(r);
    PQfinish(db);
    for (const Client& c : clients) {
        const auto it = rows.find(c.name);
        if (it == rows.end() || it->second.catches < c.credited || it->second.catchCoins < c.credits) ++b.unbacked;
        if (it != rows.end() && it->second.wagered > c.bets) ++b.overWagered;
    }
    b.read = true;
    return b;
}

}  // namespace load
