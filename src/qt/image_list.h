#pragma once
// An image list: pictures numbered from 1, some also under a key.

#include <QPixmap>
#include <QString>
#include <vector>

namespace ramure {

class ImageList {
public:
    // An empty list of pictures size pixels square; the size is not checked against them.
    explicit ImageList(int size) : size_(size) {}
    // Appends picture as number Count() + 1, under key unless key is empty. A key
    // already in use is kept by its first picture.
    void Add(const QPixmap& picture, const QString& key = {});
    // The side of the pictures in pixels, as given at construction.
    int Size() const { return size_; }
    // The number of pictures, the highest number Picture takes.
    int Count() const { return static_cast<int>(pictures_.size()); }
    // The picture numbered number, or a null pixmap for 0 or a number the list does not hold.
    QPixmap Picture(int number) const;
    // The first picture added under key, or a null pixmap for an empty or unknown key.
    QPixmap Picture(const QString& key) const;

private:
    int size_;
    std::vector<QPixmap> pictures_;
    std::vector<QString> keys_;
};

// The node images, drawn anew: 1 closed folder, 2 open folder, 3 web page (16 x 16).
ImageList MakeNodeImages();
// The drag pictures, drawn anew: 1 "HTM", 2 "BOOK", 3 "PAGE", each an arrow with the
// item it carries (32 x 32).
ImageList MakeDragImages();

} // namespace ramure
