#pragma once
// tinygltf, set up the one way the engine uses it: no file system and no image
// decoder of its own. Every file a model names is read through the asset
// database (so nothing outside the content folder is reached) and pictures are
// decoded by the engine's own PNG reader. Every file of the model module
// includes tinygltf through this header, so all of them see the same
// declarations; gltf_read.cpp alone compiles its implementation.
#ifndef TINYGLTF_NO_FS
#define TINYGLTF_NO_FS
#endif
#ifndef TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE
#endif
#ifndef TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#endif
#include <tiny_gltf.h>
