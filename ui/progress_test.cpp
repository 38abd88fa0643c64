// TProgress: a bar bound by identifier starts at its range and position; set and stepped it
// shows each position, fills more of itself as it goes, and keeps each end of its range within
// what one packed 32-bit number carries. A bar made in code lands in the default window.
#include "ui/progress.h"

#include <gtest/gtest.h>

#include <QProgressBar>

#include "ui/controls_demo_test_support.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;
using namespace ui::controls_testing;

QProgressBar* barOf(const TProgress& o) {
    return qobject_cast<QProgressBar*>(platform::clientWidgetOf(o.hWnd));
}

TEST(Progress, ABoundBarShowsItsRangeAndEachPositionSetOrSteppedAndKeepsItsEndsWithinSixteenBits) {
    DemoForm f;
    TProgress* o = TProgress::Redefine(kProgress, f.oDlg, 5, 0, 50);
    f.Run([&] {
        QProgressBar* q = barOf(*o);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->minimum(), 0);
        EXPECT_EQ(q->maximum(), 50);
        EXPECT_EQ(q->value(), 5);
        o->SetRange(0, 200);
        const QImage empty = (o->SetPos(0), q->grab().toImage());
        // Stepped as a long job steps it: every position shows.
        for (int n = 40; n <= 200; n += 40) {
            o->SetPos(n);
            EXPECT_EQ(o->nPos, n);
            EXPECT_EQ(q->value(), n);
        }
        // Full, the right half of the bar looks otherwise than empty.
        const QImage full = q->grab().toImage();
        const int y = full.height() / 2;
        const int x = full.width() * 3 / 4;
        EXPECT_NE(full.pixelColor(x, y), empty.pixelColor(x, y));

        struct Case {
            int nMin, nMax;
            int nKeptMin, nKeptMax;
        };
        const Case aCases[] = {{0, 65535, 0, 65535}, {10, 100000, 10, 65535}, {-5, 20, 0, 20}};
        for (const Case& c : aCases) {
            SCOPED_TRACE(c.nMax);
            o->SetRange(c.nMin, c.nMax);
            EXPECT_EQ(o->nMin, c.nKeptMin);
            EXPECT_EQ(o->nMax, c.nKeptMax);
            EXPECT_EQ(q->minimum(), c.nKeptMin);
            EXPECT_EQ(q->maximum(), c.nKeptMax);
        }
    });
}

TEST(Progress, ABarMadeInCodeGoesIntoTheDefaultWindowWithItsDefaultSize) {
    application();
    auto oWnd = std::make_unique<TWindow>();
    oWnd->New({});
    ASSERT_EQ(GETWNDDEFAULT(), oWnd.get());
    TProgress* o = TProgress::New();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(GetParent(o->hWnd), oWnd->hWnd);
    EXPECT_EQ(GetClassName(o->hWnd), "msctls_progress32");
    EXPECT_EQ(o->nWidth(), 200);
    EXPECT_EQ(o->nHeight(), 24);
    o->SetPos(30);
    EXPECT_EQ(barOf(*o)->value(), 30);
}

}  // namespace
}  // namespace ui
