#pragma once

#include <string>
#include <vector>

/// The format of the media database. Users' files depend on every statement: change it by adding a version.
namespace corvane::dravelin::schema {

inline constexpr int currentVersion = 14;

/// What makes the tables of a new file.
std::vector<std::string> creationStatements();

/// What makes the indexes that every file has, where they are missing, whatever its version: an index changes no
/// format, and no version step made the items' index for a file of the first version.
std::vector<std::string> indexStatements();

/// What brings a file of `fromVersion` to `toVersion`, in order.
std::vector<std::string> migrationStatements(int fromVersion, int toVersion);

} // namespace corvane::dravelin::schema
