/*
 * Turns a list of numbers that arrives in pieces of any size into an OddsFile. feed() gathers
 * characters in a small buffer and closeNumber() files each finished number by its running index,
 * so a number cut between two deliveries is still read whole. requestOddsFile() drives the parser
 * from the HTTP callback and copies the result out only after the transfer, the completeness test
 * and the range check have passed. parseOddsFile() stops at the completeness test.
 */
#include "net/odds_file.h"

#include <charconv>
#include <string>

#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "net/http_client.h"

namespace net {
namespace {

// The start of a C-library style number: blanks skipped, one "+" dropped (from_chars
// takes "-" itself but not "+").
const char* numberStart(const char* p, const char* end) {
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    if (p < end && *p == '+') ++p;
    return p;
}

float readReal(const char* begin, const char* end) {
    float v = 0;
    const auto [ptr, ec] = std::from_chars(numberStart(begin, end), end, v);
    // A value out of float range counts as unreadable: "1e99" gives 0. from_chars does accept
    // "nan" and "inf", so oddsFileProblem() has to catch those.
    return ec == std::errc() ? v : 0.0f;
}

int readInt(const char* begin, const char* end) {
    int v = 0;
    // Reading stops at a decimal point, so "12.7" gives 12.
    const auto [ptr, ec] = std::from_chars(numberStart(begin, end), end, v);
    return ec == std::errc() ? v : 0;
}

}  // namespace

void OddsFileParser::feed(std::string_view bytes) {
    for (char c : bytes) {
        if (m_complete) {
            if (c == '%') ++m_extra;
            continue;
        }
        if (c == '%') {
            closeNumber();
        } else if (m_length < 9) {
            // Leading blanks use up places as well, because they are skipped only when the number
            // is read.
            m_number[m_length++] = c;
        }
    }
}

void OddsFileParser::closeNumber() {
    const char* begin = m_number;
    const char* end = m_number + m_length;
    // The index picks the field: 32 is the last of jian, 33 becomes jia[0], 65 is jia[32], 66 and
    // 67 are the scalars, and 68 ends the file.
    const int i = m_count++;
    if (i < kOddsKinds) {
        m_file.jian[static_cast<size_t>(i)] = readReal(begin, end);
    } else if (i < 2 * kOddsKinds) {
        m_file.jia[static_cast<size_t>(i - kOddsKinds)] = readReal(begin, end);
    } else if (i == 2 * kOddsKinds) {
        m_file.jianGailv = readReal(begin, end);
    } else if (i == 2 * kOddsKinds + 1) {
        m_file.jiaGailv = readReal(begin, end);
    } else {
        m_file.shijian = readInt(begin, end);
        m_complete = true;
    }
    // The old characters may stay, since the length alone bounds the next number.
    m_length = 0;
}

bool parseOddsFile(std::string_view text, OddsFile& out) {
    OddsFileParser parser;
    parser.feed(text);
    if (!parser.complete()) return false;
    out = parser.result();
    return true;
}

std::string oddsFileProblem(const OddsFile& file, int extraNumbers) {
    if (extraNumbers > 0)
        return eng::stringFormat("%d numbers beyond the %d of the table", extraNumbers, kOddsNumbers);
    auto bad = [](float v) { return !(v >= 0.0f && v <= 100.0f); };  // NaN is bad too
    for (int k = 0; k < kOddsKinds; ++k) {
        if (bad(file.jian[size_t(k)])) return eng::stringFormat("kind %d of the first list is %g %%", k, file.jian[size_t(k)]);
        if (bad(file.jia[size_t(k)])) return eng::stringFormat("kind %d of the second list is %g %%", k, file.jia[size_t(k)]);
    }
    if (bad(file.jianGailv)) return eng::stringFormat("the first scalar is %g %%", file.jianGailv);
    if (bad(file.jiaGailv)) return eng::stringFormat("the bonus roll is %g %%", file.jiaGailv);
    return {};
}

OddsRequest requestOddsFile(const NetSettings& settings, int tier, OddsFile& out) {
    if (tier < 0 || tier > 3) return OddsRequest::Failed;
    const std::string path = "/selk2/GooglePay/gailv" + std::to_string(tier) + "_5.1.php";
    HttpRequest request = smallRequest(settings, serverUrl(settings, path));
    request.followRedirects = true;
    OddsFileParser parser;
    std::string error;
    const bool ok = performHttp(request, [&](const char* data, size_t size) {
        // The transfer goes on after the parser is complete, because numbers beyond the table must
        // be counted for the refusal below.
        parser.feed(std::string_view(data, size));
        return true;
    }, &error);
    if (!ok) {
        eng::log("net: odds file request failed: %s", error.c_str());
        return OddsRequest::Failed;
    }
    if (!parser.complete()) {
        eng::log("net: odds file of tier %d holds fewer than %d numbers", tier, kOddsNumbers);
        return OddsRequest::Incomplete;
    }
    if (const std::string why = oddsFileProblem(parser.result(), parser.extraNumbers()); !why.empty()) {
        eng::log("net: odds file of tier %d refused: %s; the match keeps the odds it had", tier, why.c_str());
        return OddsRequest::Refused;
    }
    out = parser.result();
    return OddsRequest::Loaded;
}

}  // namespace net
