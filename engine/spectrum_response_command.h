// The selector the display passes with its response queries.
#pragma once

// 0 asks for a magnitude; other values get 0 dB.
enum SpectrumReponseCommand { kSpectrumResponseMagnitude = 0 };
