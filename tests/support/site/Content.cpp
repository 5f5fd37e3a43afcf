/*
 * Derives the site's pictures, videos, addresses and expected files from names and ids alone. The
 * bytes to serve and the bytes that a download must give come from the same functions, so a test
 * can compare them without stored samples. `savedFiles` of an account builds on that of its posts,
 * which calls `pictureBytes` and `videoBytes` with the paths and ids of the post.
 */
#include "Content.h"

#include <support/Files.h>

#include <cstdio>

#include <jpeglib.h>

namespace support::site {
namespace {

constexpr std::int64_t firstPostTime = 1'700'000'000;
constexpr int pictureWidth = 90;
constexpr int pictureHeight = 160;
constexpr int channels = 3;

std::size_t seedOf(const std::string& path)
{
    // The standard promises equal hashes only within one run of the program, so these bytes must
    // not be compared with ones kept from another run.
    return std::hash<std::string>()(path);
}

/// One row of a vertical gradient between the two colours in the low six bytes of `seed`.
std::vector<JSAMPLE> gradientRow(std::size_t seed, int row)
{
    std::vector<JSAMPLE> samples(pictureWidth * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Bytes 0 to 2 of the seed are the top colour and bytes 3 to 5 the bottom one. With 32
        // above and 160 below, row 80 of 160 gets 32 + 128 * 80 / 160 = 96. The difference is an
        // int, so it may be negative.
        const JSAMPLE top = seed >> (8 * (i % channels));
        const JSAMPLE bottom = seed >> (8 * (i % channels + channels));
        samples[i] = top + (bottom - top) * row / pictureHeight;
    }
    return samples;
}

} // namespace

std::string pictureBytes(const std::string& path)
{
    jpeg_error_mgr errors;
    jpeg_compress_struct encoder{.err = jpeg_std_error(&errors)};
    jpeg_create_compress(&encoder);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // Given no buffer, the library allocates one with malloc and sets `data` and `size` when the
    // compression finishes. It is the caller's to free.
    jpeg_mem_dest(&encoder, &data, &size);
    encoder.image_width = pictureWidth;
    encoder.image_height = pictureHeight;
    encoder.input_components = channels;
    encoder.in_color_space = JCS_RGB;
    // Chooses its defaults from `in_color_space`, which must therefore be set before.
    jpeg_set_defaults(&encoder);

    jpeg_start_compress(&encoder, TRUE);
    for (int row = 0; row < pictureHeight; ++row) {
        auto samples = gradientRow(seedOf(path), row);
        JSAMPROW rows[] = {samples.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);

    std::string bytes(data, data + size);
    std::free(data);
    return bytes;
}

std::string videoBytes(const Post& post)
{
    return randomBytes(post.videoSize, seedOf(post.id));
}

std::string Post::link() const
{
    // The parentheses make a `std::string` first, since two character arrays cannot be added.
    return webRoot + ("/@" + author) + "/video/" + id;
}

std::string Post::shortLink() const
{
    return "https://vm.tiktok.com/ZM" + id + "/";
}

std::string Post::videoPath() const
{
    return "/v/" + id + ".mp4";
}

std::string Post::coverPath() const
{
    return "/c/" + id + ".jpeg";
}

std::string Post::photoPath(int index) const
{
    return "/p/" + id + "-" + std::to_string(index) + ".jpeg";
}

FileSet Post::savedFiles(const std::string& folder) const
{
    // For example "ann_1700000101_101" for post 101 of ann made by `makePosts`.
    const std::string name = author + "_" + std::to_string(createTime) + "_" + id;
    if (photoCount == 0) {
        return {{folder + "/" + name + ".mp4", videoBytes(*this)},
                {folder + "/cover/" + name + "_cover.jpeg", pictureBytes(coverPath())}};
    }
    FileSet files;
    for (int index = 0; index < photoCount; ++index) {
        // Counts from 0 and ends with the total: the first of three photos gets "_index_0_3".
        const std::string position = "_index_" + std::to_string(index) + "_" + std::to_string(photoCount);
        files[folder + "/" + name + position + ".jpeg"] = pictureBytes(photoPath(index));
    }
    return files;
}

Posts makePosts(const std::string& author, int count, int firstId)
{
    Posts posts;
    // Counts down to put the newest first: three posts from 101 are 103, 102 and 101, each a
    // second older than the one before.
    for (int id = firstId + count - 1; id >= firstId; --id)
        posts.push_back({std::to_string(id), author, firstPostTime + id, "Post " + std::to_string(id)});
    return posts;
}

FileSet savedFiles(const Posts& posts, const std::string& folder)
{
    FileSet files;
    for (const Post& post : posts)
        files.merge(post.savedFiles(folder));
    return files;
}

std::string Account::link() const
{
    return webRoot + ("/@" + name);
}

std::string Account::avatarPath(std::string_view size) const
{
    return "/av/" + name + "/abc1~" + std::string(size) + ".jpeg";
}

FileSet Account::savedFiles() const
{
    FileSet files = site::savedFiles(posts, name);
    // "abc1" is also part of `avatarPath`, so the two must change together.
    files[name + "/" + name + "_0_abc1_avatar.jpeg"] = pictureBytes(avatarPath("l"));
    return files;
}

std::string Hashtag::link() const
{
    return webRoot + ("/tag/" + name);
}

std::string Track::link() const
{
    std::string slug = title;
    // "My Song" with the id 7 ends in "/music/My-Song-7".
    std::ranges::replace(slug, ' ', '-');
    return webRoot + ("/music/" + slug) + "-" + id;
}

} // namespace support::site
