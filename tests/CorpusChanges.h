// tests/corpus-changes.tsv: the rows of the read-only corpora whose figures
// the probe gives differently from their manifests, because it gives the
// size a browser draws (-1 where a browser cannot draw the file). Columns:
// set, file, width, height, cause. The native and the Windows corpus runs
// both take their figures in place of the manifest's.
#pragma once
#include <map>
#include <sstream>
#include <string>
#include <utility>

struct CorpusChange {
    std::string width, height, cause;
};
typedef std::map<std::pair<std::string, std::string>, CorpusChange> CorpusChanges;

// The table's rows after its column names; false when a row lacks one of
// its five fields or names a file twice.
inline bool ParseCorpusChanges(const std::string& text, CorpusChanges& changes)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line))
        return false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::istringstream in(line);
        std::string set, file;
        CorpusChange change;
        if (!std::getline(in, set, '\t') || !std::getline(in, file, '\t') || !std::getline(in, change.width, '\t') ||
            !std::getline(in, change.height, '\t') || !std::getline(in, change.cause) || change.cause.empty())
            return false;
        if (!changes.emplace(std::make_pair(set, file), change).second)
            return false;
    }
    return true;
}
