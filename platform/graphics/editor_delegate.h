// What the graphics layer needs of the plug-in it belongs to: its parameters, the path of
// a value from a control to the plug-in and the host, the gesture notices and the layout
// callback. The plug-in framework (IPlugAU) implements it; tests may implement it with
// a small fake. Main thread only.
#pragma once

class IGraphics;
class IParam;

class IGEditorDelegate {
 public:
  virtual ~IGEditorDelegate() = default;

  virtual int NParams() const = 0;
  virtual const IParam* GetParam(int paramIdx) const = 0;  // null outside 0 .. NParams() - 1

  // A control changed a parameter: set it from the normalised value, tell the host, update
  // the other controls bound to it and run the plug-in's handler as an editor change.
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue) = 0;
  // Around a value the user typed or chose from a parameter's list: a control that sends
  // this value's normalised form in between sets the parameter to `value` itself, not to
  // the normalised round trip a few ulps beside it ("1k2" is 1200, not 1199.9999999999998).
  virtual void BeginTypedValueFromUI(int paramIdx, double value) { (void)paramIdx; (void)value; }
  virtual void EndTypedValueFromUI() {}
  // A control sends a command code above the parameters (the handler with the editor as
  // source and sample offset -1). Codes below 0 are never sent.
  virtual void SendCommandFromUI(int code) = 0;

  // Host notices around a change made by hand (a press-drag-release, a typed value).
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0;
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;
  // The plug-in's gesture notices (undo merging) and the last touched parameter.
  virtual void GestureBeginFromUI() = 0;
  virtual void GestureEndFromUI() = 0;
  virtual void SetLastTouchedParamFromUI(int paramIdx) = 0;

  // The layout callback: runs after the editor opens and after every resize or rescale
  // when layout-on-resize is on.
  virtual void LayoutUI(IGraphics* graphics) = 0;
};
