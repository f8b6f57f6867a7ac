// The editor's graphics context, as far as the framework itself needs it: created by
// the plug-in's make-graphics callback when the host opens the editor, laid out by its
// layout callback, destroyed when the editor closes. The drawing layer derives from it.
#pragma once

class IGraphics {
 public:
  virtual ~IGraphics() = default;
};
