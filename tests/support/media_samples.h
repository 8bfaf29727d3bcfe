// Pictures, sound and video, made on the spot by ffmpeg and espeak-ng. Their files lie in the test's home folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vemra::test {

// Runs ffmpeg with arguments that are split at spaces, and gives the bytes of the file `output` that it wrote.
std::string ffmpeg(std::string_view arguments, std::string_view output);

// Of one colour, such as "red". `name` decides the format by its extension.
std::string sample_picture(std::string_view name, std::string_view colour, int width = 64, int height = 64);
// "sample.mp4": a video track, and then an AAC track of two to three seconds of speech.
std::string sample_video();

// Hands `read` many copies of `bytes`, each cut short or changed in a few places. They are the same in every run.
void for_each_mutation(const std::string& bytes, const std::function<void(const std::string&)>& read);

}  // namespace vemra::test
