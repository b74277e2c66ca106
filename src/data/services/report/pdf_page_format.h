#pragma once

// A page format for the printed documents, in points (1/72 inch), in its own orientation.

struct PdfPageFormat {
    static constexpr double kA4Width = 595.28;
    static constexpr double kA4Height = 841.89;
    static constexpr double kTwoCm = 56.69;

    double width = kA4Width;
    double height = kA4Height;
    double marginLeft = kTwoCm;
    double marginTop = kTwoCm;
    double marginRight = kTwoCm;
    double marginBottom = kTwoCm;

    // A4 portrait with 2 cm on every side, what every caller starts from.
    static PdfPageFormat a4() { return {}; }
    // Width and height swapped when the page is upright; margins unchanged.
    PdfPageFormat landscape() const {
        PdfPageFormat f = *this;
        if (f.width < f.height) {
            f.width = height;
            f.height = width;
        }
        return f;
    }
    PdfPageFormat portrait() const {
        PdfPageFormat f = *this;
        if (f.width > f.height) {
            f.width = height;
            f.height = width;
        }
        return f;
    }

    friend bool operator==(const PdfPageFormat&, const PdfPageFormat&) = default;
};
