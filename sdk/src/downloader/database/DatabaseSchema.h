#pragma once

#include <string>
#include <vector>

/// The format of the media database. Users' files depend on every statement: change it by adding a version.
namespace corvane::dravelin::schema {

inline constexpr int currentVersion = 14;

/// What makes the tables and indexes of a new file.
std::vector<std::string> creationStatements();

/// What brings a file of `fromVersion` to `toVersion`, in order.
std::vector<std::string> migrationStatements(int fromVersion, int toVersion);

} // namespace corvane::dravelin::schema
