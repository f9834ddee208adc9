// The picture list from the command line: --add appends pictures to MIROVANE.INI
// with the current defaults, --list prints the list as the configuration shows it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Adds the pictures that `paths` name (files, and the files of folders, walked
// recursively in name order) to the list of MIROVANE.INI and writes it once.
// Every path left out is one line on `err` with the reason, and a last line
// counts what was added. 0 when every picture found was written (or nothing was
// to be written), 1 when the file could not be written.
int AddPictures(const std::vector<std::string> &paths, std::FILE *err);

// Prints the list of MIROVANE.INI to `out`, one picture a line: its file name
// and, in brackets, its effect's name.
int ListPictures(std::FILE *out);
