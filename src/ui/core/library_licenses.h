#pragma once

// Registers one lazy collector for the licences of the libraries the program links, the icon font and
// the attribution of the school-holiday data, each read from the asset bundle when a licence page asks.
void registerLibraryLicenses();
