// Writes the window's background picture, exactly as the program paints it,
// to a binary PPM file (P6, 8 bits per channel), so that the end-to-end test
// can compare it with what the X server shows in the window:
//   dump_background_picture OUT.ppm
#include <QImage>
#include <cstdio>
#include <string>

#include "picture/background_picture.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.ppm\n", argv[0]);
    return 2;
  }
  const QImage picture = picture::PaintBackgroundPicture();
  const int width = picture.width();
  const int height = picture.height();

  std::string ppm =
      "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  ppm.reserve(ppm.size() + static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = picture.pixel(x, y);
      ppm.push_back(static_cast<char>(qRed(pixel)));
      ppm.push_back(static_cast<char>(qGreen(pixel)));
      ppm.push_back(static_cast<char>(qBlue(pixel)));
    }
  }

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written =
      std::fwrite(ppm.data(), 1, ppm.size(), out) == ppm.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
