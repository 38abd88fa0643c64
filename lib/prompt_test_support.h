// Shared by the message-box and form tests: answering the next message box by a queued press of
// one of its buttons while recording what it showed, and saving pictures for the artefacts.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/widget_access.h"
#include "ui/ui_test_support.h"

namespace lib::testing {

// What a message box showed.
struct ShownBox {
    bool shown = false;
    std::string text, title;
    std::vector<std::string> buttons;
    std::string defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers still waiting for a box belong to a generation; a new generation drops them.
inline int& answerGeneration()
{
    static int n = 0;
    return n;
}
// Stops every answer still waiting for its box (a test that expected no box).
inline void dropPendingAnswers() { ++answerGeneration(); }

// Once the next message box is up: records it, runs look (while the box is still open), then
// presses the button with that text. Retries for a while when the box is not up yet.
inline void answerBox(ShownBox& shown, std::string press, std::function<void()> look = {}, int nTries = 200,
                      std::optional<int> nGeneration = std::nullopt)
{
    const int nMine = nGeneration.value_or(answerGeneration());
    QTimer::singleShot(5, [&shown, press, look, nTries, nMine] {
        if (nMine != answerGeneration()) return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (nTries > 0) answerBox(shown, press, look, nTries - 1, nMine);
            return;
        }
        shown.shown = true;
        shown.text = platform::cp1252Of(box->text());
        shown.title = platform::cp1252Of(box->windowTitle());
        shown.icon = box->icon();
        shown.buttons.clear();
        for (QAbstractButton* b : box->buttons()) shown.buttons.push_back(platform::cp1252Of(b->text()));
        std::sort(shown.buttons.begin(), shown.buttons.end());
        shown.defaultButton = box->defaultButton() ? platform::cp1252Of(box->defaultButton()->text()) : "";
        if (look) look();
        for (QAbstractButton* b : box->buttons())
            if (platform::cp1252Of(b->text()) == press) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << press;
        box->reject();
    });
}

// Saves a picture under artefacts/ in the build folder.
inline void saveArtefact(const QImage& image, const char* name)
{
    const QDir dir(QStringLiteral(PALOMBRA_BUILD_DIR "/artefacts"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    EXPECT_FALSE(image.isNull()) << name;
    EXPECT_TRUE(image.save(dir.filePath(QString::fromLatin1(name)))) << name;
}

}  // namespace lib::testing
