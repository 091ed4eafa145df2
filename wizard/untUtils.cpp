/*
 * Stateless helpers that the wizard's pages and file code can share: texts for codes, checks of
 * INN and registration numbers, version comparison, folders and simple input tests. The number
 * checks recompute the check part from the remaining digits and compare it with the given one.
 * MakeRNM and CheckRNM share one calculation, so a number built by the first passes the second for
 * the same INN and serial as long as Number has at most 10 characters.
 */
#include "wizard/untUtils.h"

#include "foundation/Crc16.h"
#include "foundation/VersionInfo.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/win/Folders.h"

#include <QDir>
#include <QFileInfo>

#include <string>

QString ReasonCodeText(int Code)
{
    switch (Code) {
    case 1: return QStringLiteral("Замена ФН");
    case 2: return QStringLiteral("Замена ОФД");
    case 3: return QStringLiteral("Изменение реквизитов");
    case 4: return QStringLiteral("Изменение настроек ККТ");
    default: return {};
    }
}

QString FFDToStr(int Code)
{
    switch (Code) {
    case 0: return QStringLiteral("ФФД 1.0 beta");
    case 1: return QStringLiteral("ФФД 1.0 new");
    case 2: return QStringLiteral("ФФД 1.05");
    case 3: return QStringLiteral("ФФД 1.1");
    case 4: return QStringLiteral("ФФД 1.2");
    default: return {};
    }
}

namespace {

// Accepts ASCII digits only; QChar::isDigit would also let digits of other scripts through.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Digit Pos (1-based) of INN, converted as the runtime converts text.
int DigitAt(const QString& INN, int Pos)
{
    return StrToInt(QString(INN.at(Pos - 1)));
}

// True for empty text as well; CheckINN still refuses it, because CheckINNStrict accepts only
// lengths 10 and 12.
bool AllDigits(const QString& S)
{
    for (QChar c : S)
        if (!IsDigit(c))
            return false;
    return true;
}

} // namespace

int INNCheckDigit(int N, const QString& INN)
{
    static const int W[11] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    // Keeps both the weight index and the digit positions within bounds in the loop below.
    if (N < 10 || N > 12 || INN.size() < N - 1)
        throw ERangeError("Контрольная цифра " + std::to_string(N) + " требует " + std::to_string(N - 1) + " цифр ИНН");
    int sum = 0;
    // The weights are aligned to the right: N = 10 starts at W[2], 11 at W[1] and 12 at W[0], and
    // the last digit always gets 8. For 123456789 and N = 10 the sum is 279, and 279 % 11 = 4, so
    // 1234567894 passes.
    for (int i = 1; i <= N - 1; ++i)
        sum += DigitAt(INN, i) * W[i + 12 - N - 1];
    // The second remainder turns 10 into 0, as the result must be a single digit.
    return sum % 11 % 10;
}

bool CheckINNStrict(const QString& INN)
{
    switch (INN.size()) {
    case 10: {
        const int d10 = DigitAt(INN, 10);
        return d10 == INNCheckDigit(10, INN);
    }
    case 12: {
        const int d11 = DigitAt(INN, 11);
        const int d12 = DigitAt(INN, 12);
        // The twelfth digit is computed over the first eleven, so it covers the eleventh, itself a
        // check digit.
        return d11 == INNCheckDigit(11, INN) && d12 == INNCheckDigit(12, INN);
    }
    default:
        return false;
    }
}

bool CheckINN(const QString& INN)
{
    // The digit test must come first: it keeps letters and blanks away from the StrToInt
    // conversion.
    return AllDigits(INN) && CheckINNStrict(INN);
}

uint16_t CRC16(const QString& S, uint16_t Poly, uint16_t Init)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(S.size()));
    // Only the low byte of each character enters the sum, which is exact for digits and other
    // Latin-1 text.
    for (QChar c : S)
        bytes.push_back(static_cast<char>(c.unicode() & 0xFF));
    return Crc16Msb(bytes, Poly, Init);
}

QString PadZeros(const QString& S, int Width)
{
    // Longer text is returned whole, never cut.
    if (S.size() >= Width)
        return S;
    return QString(Width - S.size(), QLatin1Char('0')) + S;
}

QString MakeRNM(const QString& Number, const QString& INN, const QString& Serial)
{
    const QString A = PadZeros(Number, 10);
    const QString B = PadZeros(INN, 12);
    const QString C = PadZeros(Serial, 20);
    // INN and serial are padded to fixed widths, so a 10-digit INN enters with two leading zeros.
    // The sum is at most 65535, five digits, so the six-digit field starts with at least one zero.
    const uint16_t K = CRC16(A + B + C, 0x1021, 0xFFFF);
    return A + PadZeros(QString::number(K), 6);
}

bool CheckRNM(const QString& RNM, const QString& INN, const QString& Serial)
{
    // Comparing the whole text also refuses a number of the wrong length.
    return MakeRNM(RNM.left(10), INN, Serial) == RNM;
}

int CompareVersions(uint32_t Major1, uint32_t Minor1, uint32_t Release1, uint32_t Build1,
                    uint32_t Major2, uint32_t Minor2, uint32_t Release2, uint32_t Build2)
{
    const uint32_t v1[4] = {Major1, Minor1, Release1, Build1};
    const uint32_t v2[4] = {Major2, Minor2, Release2, Build2};
    for (int i = 0; i < 4; ++i) {
        if (v1[i] < v2[i]) return -1;
        if (v1[i] > v2[i]) return 1;
    }
    return 0;
}

QString GetModuleFolder()
{
    return QFileInfo(QString::fromStdString(GetModFileName())).absolutePath() + QLatin1Char('/');
}

QString GetCommonDataFolder()
{
    QString folder = win::UserDataFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += QStringLiteral("TestKelvo");
    // A failure shows when the folder is used; the parents may be missing
    // on a fresh account, so they are made too.
    QDir().mkpath(folder);
    return folder;
}

void RequireValue(const QString& Text, const QString& Name)
{
    if (Text.isEmpty())
        throw Exception((QStringLiteral("Введите значение \"") + Name + QStringLiteral("\"!")).toStdString());
}

bool IsValidEmail(const QString& S)
{
    const qsizetype at = S.indexOf(QLatin1Char('@'));
    // Needs at least one character on each side of the first "@": "a@b" passes, "@b" and "a@" do
    // not. A missing "@" gives -1 and fails too.
    return at > 0 && at < S.size() - 1;
}
