#pragma once

class QWidget;

// A translucent window's clear margin shows what lies under it only while a
// compositing manager runs; without one the system draws it black. Then the
// window is cut to the part its own drawing covers (a shape mask taken from
// what it paints), so it keeps its look, and the mask goes again when a
// compositor starts.
void followCompositor(QWidget *window);
