#pragma once
// An image list: pictures numbered from 1, some also under a key.

#include <QPixmap>
#include <QString>
#include <vector>

namespace ramure {

class ImageList {
public:
    explicit ImageList(int size) : size_(size) {}
    void Add(const QPixmap& picture, const QString& key = {});
    int Size() const { return size_; }
    int Count() const { return static_cast<int>(pictures_.size()); }
    // A null pixmap for 0 or a number the list does not hold.
    QPixmap Picture(int number) const;
    QPixmap Picture(const QString& key) const;

private:
    int size_;
    std::vector<QPixmap> pictures_;
    std::vector<QString> keys_;
};

// The node images: 1 closed folder, 2 open folder, 3 web page (16 x 16).
ImageList MakeNodeImages();
// The drag pictures under "HTM", "BOOK" and "PAGE" (32 x 32).
ImageList MakeDragImages();

} // namespace ramure
