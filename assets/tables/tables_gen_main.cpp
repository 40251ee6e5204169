// tables_gen: writes the game's configuration table and path archive.
//
//   tables_gen gameinfo SOURCE_DIR OUT.plist [--art FIGURES.plist]
//                                              the table from SOURCE_DIR/gameinfo.txt,
//                                              sensitive_words.txt and name_parts.txt, with
//                                              the figures the art generator drew
//   tables_gen paths OUT.zip                   the path archive "alllocus.zip"
//
// Exit status 0 on success; errors go to standard error and leave the old output in place.

#include <cstdio>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>

#include "gameinfo_builder.h"
#include "locus_archive.h"
#include "locus_designs.h"
#include "output_file.h"
#include "plist_text.h"

namespace {

// Reads the file as raw bytes, with no newline translation. Returns false, leaving the output
// string untouched, when the file cannot be opened; an empty file succeeds with an empty string.
bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Loads every input first, then builds, and writes only as the last step, so a failure in reading
// or building returns 1 before the output is touched.
int gameinfo(const std::string& dir, const std::string& out, const std::string& art) {
    tables::GameInfoSources sources;
    // Each pair holds a pointer to a field of the sources, so the loop fills the struct in place.
    for (auto [name, text] : {std::pair{"gameinfo.txt", &sources.gameinfo},
                              std::pair{"sensitive_words.txt", &sources.sensitiveWords},
                              std::pair{"name_parts.txt", &sources.nameParts}}) {
        if (!readText(dir + "/" + name, *text)) {
            std::fprintf(stderr, "tables_gen: cannot read %s/%s\n", dir.c_str(), name);
            return 1;
        }
    }
    // An empty path means that no art was given, and the art figures then stay empty.
    if (!art.empty()) {
        std::string data;
        // Stays unset both when the file cannot be read and when its text does not parse, so one
        // check below covers both.
        std::optional<std::vector<tables::Entry>> figures;
        if (readText(art, data)) figures = tables::readPlistAsText(data);
        if (!figures) {
            std::fprintf(stderr, "tables_gen: cannot read the art figures %s\n", art.c_str());
            return 1;
        }
        sources.artFigures = std::move(*figures);
    }
    const auto build = tables::buildGameInfo(sources);
    // Prints the whole list before giving up, so one run shows all the errors the builder
    // collected.
    for (const auto& e : build.errors) std::fprintf(stderr, "tables_gen: %s\n", e.c_str());
    if (!build.errors.empty()) return 1;
    // An empty string from the writer means success.
    if (auto error = tables::writeFileAtomically(out, tables::plistXmlOfStrings(build.entries)); !error.empty()) {
        std::fprintf(stderr, "tables_gen: %s\n", error.c_str());
        return 1;
    }
    std::printf("tables_gen: %zu keys (%zu from the art) -> %s\n", build.entries.size(), sources.artFigures.size(),
                out.c_str());
    return 0;
}

// Takes no source directory: the paths come from the design code alone.
int paths(const std::string& out) {
    const auto files = tables::designAllLocusFiles();
    if (auto error = tables::writeLocusArchive(out, files); !error.empty()) {
        std::fprintf(stderr, "tables_gen: %s\n", error.c_str());
        return 1;
    }
    size_t count = 0;
    for (const auto& f : files) count += f.paths.size();
    std::printf("tables_gen: %zu paths in %zu files -> %s\n", count, files.size(), out.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // The counts include the program name and must match exactly: two operands make 4, and the art
    // option with its file makes 6. Anything else falls through to the usage text.
    if (mode == "gameinfo" && argc == 4) return gameinfo(argv[2], argv[3], "");
    if (mode == "gameinfo" && argc == 6 && std::string(argv[4]) == "--art") return gameinfo(argv[2], argv[3], argv[5]);
    if (mode == "paths" && argc == 3) return paths(argv[2]);
    std::fprintf(stderr, "usage: tables_gen gameinfo SOURCE_DIR OUT.plist [--art FIGURES.plist] | tables_gen paths OUT.zip\n");
    // Status 2 marks a wrong command line, as distinct from 1 for a run that failed.
    return 2;
}
