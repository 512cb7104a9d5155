// The paper and bin tables.
#include "reporting/page/PaperTable.h"

namespace rep {

namespace {
const PaperDimensions kPapers[kPaperSizeCount] = {
    {0, 0},         {215.9, 279.4}, {215.9, 279.4}, {279.4, 431.8}, {431.8, 279.4}, {215.9, 355.6},  {139.7, 215.9},
    {190.5, 254},   {297, 420},     {210, 297},     {210, 297},     {148, 210},     {250, 354},      {182, 257},
    {215.9, 330.2}, {215, 275},     {254, 355.6},   {279.4, 431.8}, {215.9, 279.4}, {98.43, 225.4},  {104.8, 241.3},
    {114.3, 263.5}, {120.7, 279.4}, {127, 292.1},   {431.8, 558.8}, {558.8, 863.6}, {863.6, 1117.6}, {110, 220},
    {162, 229},     {324, 458},     {229, 324},     {114, 162},     {114, 229},     {250, 353},      {176, 250},
    {176, 125},     {110, 230},     {98.43, 190.5}, {92.01, 165.1}, {377.8, 279.4}, {215.9, 304.8},  {215.9, 330.2},
    {250, 353},     {100, 148},     {228.6, 279.4}, {254, 279.4},   {381, 279.4},   {220, 220},      {100, 100},
    {100, 100},     {241.3, 304.8}, {241.3, 381},   {296.9, 457.2}, {236, 322},     {279.4, 215.9},  {297, 210},
    {304.8, 241.3}, {227, 356},     {305, 487},     {215.9, 322.3}, {210, 330},     {210, 148},      {257, 182},
    {322, 445},     {174, 235},     {201, 276},     {420, 594},     {420, 297},     {445, 322},      {0, 0},
};
const int kBins[kBinCount] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 14};
} // namespace

PaperDimensions PaperTable::size(TRepPaperSize p)
{
    int i = int(p);
    return i >= 0 && i < kPaperSizeCount ? kPapers[i] : PaperDimensions{0, 0};
}

int PaperTable::paperCode(TRepPaperSize p) { return p == TRepPaperSize::Custom ? 256 : int(p); }

TRepPaperSize PaperTable::fromPaperCode(int code)
{
    for (int i = 0; i < kPaperSizeCount; ++i)
        if (paperCode(TRepPaperSize(i)) == code) return TRepPaperSize(i);
    return TRepPaperSize::Default;
}

int PaperTable::binCode(TRepBin b) { return kBins[int(b)]; }

TRepBin PaperTable::fromBinCode(int code)
{
    for (int i = 0; i < kBinCount; ++i)
        if (kBins[i] == code) return TRepBin(i);
    return TRepBin::First;
}

} // namespace rep
