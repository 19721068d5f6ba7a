// Video links of course materials: the video id and the preview picture of a link.
#pragma once

#include <QString>

#include <optional>

// The 11-character id of a video link on the video service's own hosts (http or https), else none.
// Links come from course materials (outside input) and the id ends up in addresses we load, so
// other hosts and ids of any other shape are refused.
std::optional<QString> extractYoutubeVideoId(const QString& link);

// The https address of the video's preview picture, or none when the link names no video.
std::optional<QString> youtubeThumbnailUrl(const std::optional<QString>& link);

// The address that opens the video on the service's own site (used when no embedded player runs).
QString youtubeWatchUrl(const QString& videoId);

// Whether `id` has the service's id shape: 11 characters of [A-Za-z0-9_-].
bool isWellFormedYoutubeVideoId(const QString& id);
