#pragma once

#include <filesystem>
#include <string>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace briarton {
class BaseViewController;
class PhotoIntake;
}

namespace briarton::test {

// Picture files as a phone's camera or an editor leaves them, with things that must never leave the
// phone: the orientation the picture is meant to be seen in, a place and a comment.
struct PhotoFiles {
    // What the files say besides the picture; none of it may reach a server or a page.
    static constexpr const char* kPlace = "GPS 23.1291N 113.2644E";
    static constexpr const char* kComment = "Room 1203, key under the mat";

    // A JPEG of a plain colour, width x height as stored, whose EXIF block says "turn me a quarter
    // to the right" and holds the place, and whose comment segment holds the comment.
    static QByteArray jpegWithExif(int width, int height, QColor color);
    // A PNG of a plain colour with the comment as a text chunk.
    static QByteArray pngWithText(int width, int height, QColor color);
    // Writes the bytes to the file; false when it cannot.
    static bool write(const std::filesystem::path& file, const QByteArray& bytes);
};

// The bytes hold none of what the files above say besides the picture.
bool holdsNothingButThePicture(const QByteArray& bytes);

// Taps the screen's shown "+" that asks for a photo (the forms' photo strips).
void tapAddPhoto(BaseViewController& screen);

// Answers the intake's open chooser with the file, as a user who opens it, and waits until the
// intake has read it and handed the photo over (or refused the file).
::testing::AssertionResult answerPhotoChooser(PhotoIntake& intake, const QString& file);

}  // namespace briarton::test
