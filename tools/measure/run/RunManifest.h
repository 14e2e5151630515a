// measure-run.txt: what a report directory is and which of its files the
// tool wrote. The next run into the same directory replaces or removes
// exactly those files and nothing else; a later --baseline reads the run's
// conditions from it. One "key value" line each, the directories and files last:
//
//   jaglens-measure report
//   version 0.1.0
//   run scenes
//   time 40
//   ...
//   directory crops
//   file index.html
//   file crops/geometry3d/none.png
#pragma once

#include <string>
#include <utility>
#include <vector>

struct RunManifest {
    std::string kind;  // "report", or "intermediates" for that directory given elsewhere
    std::vector<std::pair<std::string, std::string>> values;  // in order
    // Relative to the directory, '/' between parts.
    std::vector<std::string> directories;
    std::vector<std::string> files;

    // The value of the key; empty when there is none.
    std::string value(const std::string& key) const;
};

const char* const manifestName = "measure-run.txt";

std::string manifestText(const RunManifest& manifest);
// False with the reason when the text is not a manifest.
bool parseManifest(const std::string& text, RunManifest& manifest, std::string& reason);

// Reads a file an earlier run wrote (a manifest, a CSV) through the data-file
// reader: a regular file within the report files' limit. False with the reason.
bool readReportFile(const std::string& path, std::string& text, std::string& reason);
