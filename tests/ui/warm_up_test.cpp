/*
 * Checks that style pictures placed in the pixmap cache ahead of time sit under the key Qt itself
 * uses and equal what Qt would load.
 */
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QtTest>

#include "ui/warm_up.h"
#include "ui_fixture.h"

namespace dotmold {

namespace {

const QString kGroupBoxFrame =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

}  // namespace

class WarmUpTest : public QObject {
    Q_OBJECT

  private slots:
    // The cache is shared by the whole application, so a leftover entry could make a lookup
    // succeed wrongly.
    void init() { QPixmapCache::clear(); }
    void cleanup() { QPixmapCache::clear(); }

    void pixmapCacheKeyIsTheKeyQtFilesAPictureUnder() {
        QVERIFY(QFileInfo::exists(kGroupBoxFrame));
        const QPixmap loaded(kGroupBoxFrame);  // Qt puts it into the cache
        QPixmap found;
        QVERIFY(QPixmapCache::find(pixmapCacheKey(QFileInfo(kGroupBoxFrame)), &found));
        QCOMPARE(found.toImage(), loaded.toImage());
    }

    void cachedStylePictureIsThePictureQtReads() {
        cacheStylePictures();
        QPixmap cached;
        QVERIFY(QPixmapCache::find(pixmapCacheKey(QFileInfo(kGroupBoxFrame)), &cached));
        // QImage reads the file without the pixmap cache. Images of different formats compare
        // unequal, hence the conversion.
        QCOMPARE(cached.toImage(),
                 QImage(kGroupBoxFrame).convertToFormat(cached.toImage().format()));
    }
};

namespace {
const testing::RegisterUiTest<WarmUpTest> registration;
}  // namespace

}  // namespace dotmold

#include "warm_up_test.moc"
