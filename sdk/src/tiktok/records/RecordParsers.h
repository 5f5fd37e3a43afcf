#pragma once

#include <corvane/tiktok/records/Records.h>

#include <nlohmann/json_fwd.hpp>

/// The hooks through which the JSON library converts a node to a record. A failure is an exception.
namespace corvane::tiktokutils {

// Read from the node itself.
void from_json(const nlohmann::json& node, Stats& stats);
void from_json(const nlohmann::json& node, User& user);
void from_json(const nlohmann::json& node, Challenge& challenge);
void from_json(const nlohmann::json& node, Music& music);
void from_json(const nlohmann::json& node, Video& video);
void from_json(const nlohmann::json& node, Photo& photo);
void from_json(const nlohmann::json& node, PublicationDescription& publication);

// Looked for below the node, at the JsonParser's key paths.
void from_json(const nlohmann::json& node, AccountDescription& account);
void from_json(const nlohmann::json& node, UserDescription& description);
void from_json(const nlohmann::json& node, ChallengeDescription& description);
void from_json(const nlohmann::json& node, MusicDescription& description);
void from_json(const nlohmann::json& node, PublicationsReceivingStatusDescription& status);
void from_json(const nlohmann::json& node, WebAppContextDescription& context);
void from_json(const nlohmann::json& node, PublicationDescriptions& publications);
void from_json(const nlohmann::json& node, PublicationList& list);

// Read from one fixed member of the node.
void from_json(const nlohmann::json& node, UserDescriptions& descriptions);
void from_json(const nlohmann::json& node, ChallengeDescriptions& descriptions);
void from_json(const nlohmann::json& node, MusicDescriptions& descriptions);
void from_json(const nlohmann::json& node, Photos& photos);

} // namespace corvane::tiktokutils
