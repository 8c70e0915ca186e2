#pragma once

#include <cstdio> // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

// A progressive JPEG is held whole while its scans arrive: its coefficients, 128 bytes
// for every 8 x 8 block of every component, some 4 MB for the card's photograph. libjpeg
// gets that from malloc() and zeroes it, so each of its pages is first touched one by
// one, and a first touch is what a start-up pays most for on some machines. This keeps
// those arrays in one mapping of their own instead: fresh, and so already zero, and in
// large pages where the system gives them, a fault for every 2 MB instead of every 4 KB.
//
// Called after jpeg_create_decompress() and before jpeg_start_decompress(); the arrays go
// with the pool they were asked for, and everything with jpeg_destroy_decompress().
// Uses cinfo->client_data.
void HoldWholeImageInOneMapping(j_decompress_ptr cinfo);
