#pragma once
// A vertex as the rasterizer sees it: a screen position with its reciprocal W, and the
// attributes the pipeline interpolates. Colour channels are 0..255 in B, G, R, A order (the
// byte order of a D3DCOLOR in memory).

struct TSoftVertex {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float Rhw = 1.0f;
    float Diffuse[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    float Specular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float U = 0.0f;
    float V = 0.0f;
};

// Pixels Left <= x < Right, Top <= y < Bottom.
struct TSoftRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};
