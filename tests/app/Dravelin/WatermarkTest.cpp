#include "MainFixture.h"

#include <Dravelin/stacks/MediaStackWithoutWatermarks.h>
#include <support/clips/Clips.h>

namespace {

using namespace test;
using Dravelin::ViewModel::MediaStackWithoutWatermarks;

class WatermarkTest : public MainFixture
{
protected:
    MediaStackWithoutWatermarks& stack() { return *m_main->stackListViewModel()->stackWithoutWatermarkViewModel(); }
};

TEST_F(WatermarkTest, eachVideoGetsACopyWithoutTheMarkThatBecomesTheCurrentOne)
{
    start();
    const QString first = QString::fromStdString(support::Clip().render().string());
    const QString second = QString::fromStdString(support::Clip{.frames = 20}.render().string());

    stack().deleteWatermark({first, second}, "test");
    EXPECT_TRUE(stack().isRemoveInProgress());
    ASSERT_TRUE(support::waitUntil([&] { return !stack().isRemoveInProgress(); }));

    EXPECT_EQ(stack().mediaCount(), 2);
    ASSERT_NE(stack().currentMediaItem(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(stack().currentMediaItem()->filePath()));
    EXPECT_NE(stack().currentMediaItem()->filePath(), first);

    // The list forgets them; the files stay.
    const QString copy = stack().currentMediaItem()->filePath();
    stack().clear();
    EXPECT_EQ(stack().mediaCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(copy));
}

TEST_F(WatermarkTest, nothingStartsWithoutAVideo)
{
    start();
    stack().deleteWatermark({}, "test");
    EXPECT_FALSE(stack().isRemoveInProgress());
}

} // namespace
