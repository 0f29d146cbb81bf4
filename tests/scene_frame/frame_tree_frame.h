#pragma once
// A frame of the scene's frame tree, the same on every Direct3D 9 device, so that the software
// device's transformed path can be held to what Wine's Direct3D 9 draws: a picture on a mesh that
// faces the camera at one texel a pixel, a turned cube of translucent faces seen in perspective, a
// billboard on a frame over the picture and a sprite over the billboard, sorted far to near
// together with the cube. The camera and
// the frames above the meshes move them; Offset moves the picture. The billboard and the sprite
// lie half a pixel up and left, as the sprites of the other frame do, so every pixel shows its
// own texel; so does the picture.

#include <vector>

#include "dg_bitmap.h"
#include "s_math_pack.h"

class TDGCarad;

// A mesh's triangle where it lands on the back buffer, in pixels.
struct TScreenTriangle {
    TVector2 A, B, C;
};

struct TFrameTreeFrame {
    TDGMemoryBitmap Picture;
    // Every triangle of the meshes, drawn or turned away.
    std::vector<TScreenTriangle> Triangles;
};

// Draws the frame on Carad's device, whose back buffer must be SceneFrameWidth x
// SceneFrameHeight, and reads the back buffer back as DrawSceneFrame does. Throws
// std::runtime_error naming the Direct3D call that failed.
TFrameTreeFrame DrawFrameTreeFrame(TDGCarad& Carad);
