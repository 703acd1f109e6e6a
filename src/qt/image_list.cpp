/*
 * Keeps numbered pictures and paints the two sets the program uses, the node images and the drag
 * pictures. Each painting function starts from a transparent canvas and gives back a finished
 * pixmap, which the Make functions add in a fixed order, since that order sets the numbers. The
 * drag pictures share ArrowWith, which calls a painter for the item and then lays the arrow over
 * it. Pixmaps need a running QGuiApplication, so the Make functions can be called only once it
 * exists.
 */
#include "qt/image_list.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace ramure {

// Both vectors grow together, even for an empty key, so one index finds a picture and its key.
void ImageList::Add(const QPixmap& picture, const QString& key)
{
    pictures_.push_back(picture);
    keys_.push_back(key);
}

QPixmap ImageList::Picture(int number) const
{
    // Numbers start at 1 and the vector at 0: in a list of three, number 3 reads index 2, while 0
    // and 4 give a null pixmap.
    if (number < 1 || number > Count())
        return {};
    return pictures_[static_cast<std::size_t>(number - 1)];
}

QPixmap ImageList::Picture(const QString& key) const
{
    // Searches from the front, so of two pictures under one key the earlier wins. Pictures added
    // without a key are stored with an empty one, which the isEmpty test keeps from matching.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (!key.isEmpty() && keys_[i] == key)
            return pictures_[i];
    return {};
}

namespace {

// Pictures are drawn here rather than shipped, so they scale with the screen.
QPixmap Canvas(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

const QColor kFolderFill(0xF5, 0xC4, 0x3B);
const QColor kFolderBack(0xD9, 0xA0, 0x1E);
const QColor kOutline(0x6B, 0x4E, 0x0A);

QPixmap ClosedFolder()
{
    QPixmap pixmap = Canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kFolderBack);
    // A pen 1 wide centred on a half coordinate covers one whole pixel, 1.5 reaching from 1 to 2,
    // so the straight edges stay sharp under antialiasing.
    p.drawRect(QRectF(1.5, 3.5, 5, 2));
    p.setBrush(kFolderFill);
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    return pixmap;
}

QPixmap OpenFolder()
{
    QPixmap pixmap = Canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kFolderBack);
    p.drawRect(QRectF(1.5, 3.5, 12, 10));
    QPainterPath flap;
    flap.moveTo(1.5, 13.5);
    flap.lineTo(4.5, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(12.5, 13.5);
    flap.closeSubpath();
    p.setBrush(kFolderFill);
    p.drawPath(flap);
    return pixmap;
}

void DrawPage(QPainter& p, const QRectF& r)
{
    // The corner cut off is a third of the width: a sheet 15 wide with its right edge at 29.5
    // folds at x = 24.5. The painter keeps this function's pen and brush, so callers set their own
    // afterwards.
    const qreal fold = r.width() / 3;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

QPixmap WebPage()
{
    QPixmap pixmap = Canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPage(p, QRectF(2.5, 0.5, 11, 15));
    // A small globe: the page is a web document.
    p.setPen(QPen(QColor(0x1F, 0x5F, 0xBF), 1));
    p.setBrush(QColor(0x9C, 0xC8, 0xF5));
    p.drawEllipse(QRectF(4.5, 6.5, 7, 7));
    p.drawLine(QPointF(4.5, 10), QPointF(11.5, 10));
    // The narrow ellipse shares the globe's centre, (8, 10), and reads as its meridians.
    p.drawEllipse(QRectF(6.5, 6.5, 3, 7));
    return pixmap;
}

void DrawArrow(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 19);
    arrow.lineTo(10.5, 18);
    arrow.lineTo(7.5, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

QPixmap ArrowWith(const std::function<void(QPainter&)>& drawItem)
{
    QPixmap pixmap = Canvas(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawItem(p);
    // The arrow comes last so that it lies on top wherever the item reaches under it.
    DrawArrow(p);
    return pixmap;
}

} // namespace

ImageList MakeNodeImages()
{
    // The list does not check this size, so it has to match the canvas the pictures are drawn on.
    ImageList list(16);
    list.Add(ClosedFolder());
    list.Add(OpenFolder());
    list.Add(WebPage());
    return list;
}

ImageList MakeDragImages()
{
    ImageList list(32);
    list.Add(ArrowWith([](QPainter& p) {
                 DrawPage(p, QRectF(14.5, 10.5, 15, 20));
                 p.setPen(QPen(QColor(0x1F, 0x5F, 0xBF), 1.5));
                 p.drawText(QRectF(14.5, 16, 15, 12), Qt::AlignCenter, "www");
             }),
             "HTM");
    list.Add(ArrowWith([](QPainter& p) {
                 // An open book: two pages meeting at the spine.
                 p.setPen(QPen(QColor(0x5A, 0x2D, 0x0C), 1));
                 p.setBrush(QColor(0xA0, 0x52, 0x2D));
                 p.drawRect(QRectF(11.5, 15.5, 20, 13));
                 p.setBrush(Qt::white);
                 QPainterPath left, right;
                 left.moveTo(21.5, 16.5);
                 left.cubicTo(18, 14.5, 15, 14.5, 12.5, 15.5);
                 left.lineTo(12.5, 27.5);
                 left.cubicTo(15, 26.5, 18, 26.5, 21.5, 28);
                 left.closeSubpath();
                 right.moveTo(21.5, 16.5);
                 right.cubicTo(25, 14.5, 28, 14.5, 30.5, 15.5);
                 right.lineTo(30.5, 27.5);
                 right.cubicTo(28, 26.5, 25, 26.5, 21.5, 28);
                 right.closeSubpath();
                 p.drawPath(left);
                 p.drawPath(right);
                 p.setPen(QPen(QColor(0x99, 0x99, 0x99), 1));
                 // Draws three lines of text on each page, at y = 19, 21.5 and 24. The right page
                 // mirrors the left about the spine at x = 21.5.
                 for (qreal y = 19; y < 26; y += 2.5) {
                     p.drawLine(QPointF(14.5, y), QPointF(19.5, y));
                     p.drawLine(QPointF(23.5, y), QPointF(28.5, y));
                 }
             }),
             "BOOK");
    list.Add(ArrowWith([](QPainter& p) {
                 DrawPage(p, QRectF(14.5, 10.5, 15, 20));
                 QFont font = p.font();
                 font.setBold(true);
                 // A size in pixels keeps the letter fitted to the sheet whatever the screen's
                 // resolution in dots per inch.
                 font.setPixelSize(12);
                 p.setFont(font);
                 p.setPen(QColor(0xB0, 0x20, 0x20));
                 p.drawText(QRectF(14.5, 14, 15, 16), Qt::AlignCenter, "?");
             }),
             "PAGE");
    return list;
}

} // namespace ramure
