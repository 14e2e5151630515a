// A run's outputs appear whole or not at all. Everything is written into
// fresh staging directories, hidden beside where it belongs, and put in
// place only once the whole run is written: a directory (the report
// directory, an intermediates directory given elsewhere) by swapping its
// stage in with one rename (RENAME_EXCHANGE), after which the stage holds
// the earlier run's files and is removed; a file given by option by one
// rename over the earlier file. A run that fails removes its staging
// directories and every directory it created, and leaves what was there
// before as it was; one that is killed leaves the earlier report whole, and
// the next run removes what it left. While a run writes a directory it
// holds it locked: a second run into it is refused by name.
//
// What a run replaces: in the report directory, and in an intermediates
// directory given elsewhere, exactly the files an earlier run wrote there as
// its measure-run.txt lists them. All of them are replaced or removed, so
// that no directory mixes two runs. Other files in the report directory are
// carried over into the new one (a regular file by a second link, anything
// else by a rename that a killed run's stage gives back), unless one has the
// name of an output: that is refused, as is any file of its own in a
// directory of the tool's (intermediates/, crops/, or the intermediates
// directory given elsewhere). An output file given by option (--csv,
// --sheet) replaces a regular file of that name and nothing else. Every
// refusal comes before anything is measured.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "measure/run/OutputPaths.h"

class ReportStage {
public:
    // Checks every destination and makes the staging directories; a
    // destination that can't take the outputs fails a runtime check naming it.
    explicit ReportStage(const OutputPaths& destinations);
    // Without a commit: removes the staging directories and the directories it made.
    ~ReportStage();
    ReportStage(const ReportStage&) = delete;
    ReportStage& operator=(const ReportStage&) = delete;

    // Writes measure-run.txt, with these values about the run before its
    // list of files, and puts every output in place. A failure puts back
    // what it had done and fails a runtime check.
    void commit(const std::vector<std::pair<std::string, std::string>>& runValues);

    const OutputPaths destinations;
    OutputPaths staged;  // where the run writes

    struct Place;

private:
    // Removes the staging directories, and the directories it made unless committed.
    void abandon();

    std::vector<Place> places;
    std::vector<std::string> createdDirectories;  // outermost first
    bool committed = false;
};
