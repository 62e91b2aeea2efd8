#include "workspace/windows1252.h"

namespace {

// The characters of bytes 0x80 … 0x9F; the five unused bytes hold 0.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of Character, or 0 when the code page has none.
unsigned char ByteOf(char32_t Character) {
  if (Character < 0x80 || (Character >= 0xA0 && Character <= 0xFF))
    return static_cast<unsigned char>(Character);
  for (int Index = 0; Index < 32; ++Index)
    if (kHighControls[Index] != 0 && kHighControls[Index] == Character)
      return static_cast<unsigned char>(0x80 + Index);
  return 0;
}

// The letter a character is built on, when its canonical decomposition starts with one that
// the code page has; "?" otherwise.
char Substitute(char32_t Character) {
  const QString Decomposed =
      QString::fromUcs4(&Character, 1).normalized(QString::NormalizationForm_D);
  const unsigned char Base = Decomposed.isEmpty() ? 0 : ByteOf(Decomposed.at(0).unicode());
  return Base != 0 && Decomposed.size() > 1 ? static_cast<char>(Base) : '?';
}

}  // namespace

QByteArray ToWindows1252(const QString& Text, QStringList* Replaced) {
  QByteArray Bytes;
  Bytes.reserve(Text.size());
  for (const char32_t Character : Text.toUcs4()) {
    const unsigned char Byte = ByteOf(Character);
    if (Byte != 0 || Character == 0) {
      Bytes.append(static_cast<char>(Byte));
      continue;
    }
    const char Written = Substitute(Character);
    Bytes.append(Written);
    const QString Note = QString::fromUcs4(&Character, 1) + QString::fromUtf8(" → ") + Written;
    if (Replaced && !Replaced->contains(Note)) Replaced->append(Note);
  }
  return Bytes;
}
