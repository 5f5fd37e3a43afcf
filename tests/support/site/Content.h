#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// What the stand-in site publishes, and what a correct download of it looks like.
namespace support::site {

/// File contents by path.
using FileSet = std::map<std::string, std::string>;

/// A video, or a set of photos. Its bytes follow from its id.
struct Post
{
    std::string id;
    std::string author;
    std::int64_t createTime = 0;
    std::string description;
    int photoCount = 0; ///< 0 for a video.
    std::size_t videoSize = 20'000;
    /// Its video answers every request with a server error, as a file that the service has lost.
    bool videoFails = false;
    /// Members of its record that the site sends in place of its own, as JSON texts; an empty text leaves the member
    /// out. They make a record that cannot be read.
    std::map<std::string, std::string> recordOverrides;

    std::string link() const;
    std::string shortLink() const;

    /// Paths on the media host.
    std::string videoPath() const;
    std::string coverPath() const;
    std::string photoPath(int index) const;

    /// The files that saving it into `folder` must give, by their path below the output folder.
    FileSet savedFiles(const std::string& folder) const;
};

/// Newest first.
using Posts = std::vector<Post>;

/// `count` videos with the ids from `firstId` upwards. A higher id is a newer post.
Posts makePosts(const std::string& author, int count, int firstId = 101);

FileSet savedFiles(const Posts& posts, const std::string& folder);

struct Account
{
    std::string name;
    Posts posts;
    bool isPrivate = false;
    /// Served only to the account that is logged in.
    Posts liked;
    Posts favorites;
    /// The address of its avatar that its pages give once it is logged in, where not its own picture's.
    std::optional<std::string> signedInAvatar;

    std::string link() const;
    std::string avatarPath(std::string_view size) const;

    /// The files that a subscription to its feed must give: the posts and the avatar.
    FileSet savedFiles() const;
};

struct Hashtag
{
    std::string name;
    Posts posts;

    std::string link() const;
};

struct Track
{
    std::string id;
    std::string title;
    Posts posts;

    std::string link() const;
};

/// A real JPEG picture whose colours follow from `path`.
std::string pictureBytes(const std::string& path);
std::string videoBytes(const Post& post);

inline constexpr char webRoot[] = "https://www.tiktok.com";
inline constexpr char mediaHost[] = "media.tiktok.com";

} // namespace support::site
