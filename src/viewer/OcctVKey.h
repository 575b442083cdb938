#ifndef VMX_VIEWER_OCCTVKEY_H
#define VMX_VIEWER_OCCTVKEY_H

//! Codes of keys and navigation actions: one code space shared by the key
//! set, the item's key bindings, the navigation command and the 3D mouse.
enum OcctVKey : int
{
  OcctVKey_UNKNOWN = 0,

  OcctVKey_A = 1,
  OcctVKey_B,
  OcctVKey_C,
  OcctVKey_D,
  OcctVKey_E,
  OcctVKey_F,
  OcctVKey_G,
  OcctVKey_H,
  OcctVKey_I,
  OcctVKey_J,
  OcctVKey_K,
  OcctVKey_L,
  OcctVKey_M,
  OcctVKey_N,
  OcctVKey_O,
  OcctVKey_P,
  OcctVKey_Q,
  OcctVKey_R,
  OcctVKey_S,
  OcctVKey_T,
  OcctVKey_U,
  OcctVKey_V,
  OcctVKey_W,
  OcctVKey_X,
  OcctVKey_Y,
  OcctVKey_Z, // 26

  OcctVKey_0 = 27,
  OcctVKey_1,
  OcctVKey_2,
  OcctVKey_3,
  OcctVKey_4,
  OcctVKey_5,
  OcctVKey_6,
  OcctVKey_7,
  OcctVKey_8,
  OcctVKey_9, // 36

  OcctVKey_F1 = 37,
  OcctVKey_F2,
  OcctVKey_F3,
  OcctVKey_F4,
  OcctVKey_F5,
  OcctVKey_F6,
  OcctVKey_F7,
  OcctVKey_F8,
  OcctVKey_F9,
  OcctVKey_F10,
  OcctVKey_F11,
  OcctVKey_F12, // 48

  OcctVKey_Up = 49,
  OcctVKey_Down,
  OcctVKey_Left,
  OcctVKey_Right,
  OcctVKey_Plus = 53,
  OcctVKey_Minus,
  OcctVKey_PageUp = 55,
  OcctVKey_PageDown,
  OcctVKey_Home,
  OcctVKey_End,
  OcctVKey_Escape = 59,
  OcctVKey_Back,
  OcctVKey_Enter,
  OcctVKey_Backspace,
  OcctVKey_Space,
  OcctVKey_Delete,

  OcctVKey_Shift = 65,
  OcctVKey_Control,
  OcctVKey_Alt,
  OcctVKey_Menu,
  OcctVKey_Meta, // 69

  OcctVKey_NavFitAll = 70,       //!< fit all (animated by the navigation command)
  OcctVKey_NavFitSelected = 71,  //!< fit the selection
  OcctVKey_NavFullScreen = 72,   //!< toggle full screen
  OcctVKey_NavPerfCounters = 73, //!< toggle the performance counters
  OcctVKey_NavReserved74 = 74,
  OcctVKey_NavReserved75 = 75,

  OcctVKey_ViewLeft = 76,
  OcctVKey_ViewRight = 77,
  OcctVKey_ViewTop = 78,
  OcctVKey_ViewBottom = 79,
  OcctVKey_ViewFront = 80,
  OcctVKey_ViewBack = 81,
  OcctVKey_ViewIso1 = 82, //!< first isometric view
  OcctVKey_ViewIso2 = 83, //!< second isometric view

  OcctVKey_NavForward = 84, //!< move ahead while held
  OcctVKey_NavBackward = 85,
  OcctVKey_NavSlideLeft = 86,
  OcctVKey_NavSlideRight = 87,
  OcctVKey_NavSlideUp = 88,
  OcctVKey_NavSlideDown = 89,
  OcctVKey_NavRollCCW = 90,
  OcctVKey_NavRollCW = 91,
  OcctVKey_NavYawLeft = 92,   //!< yaw counter-clockwise
  OcctVKey_NavYawRight = 93,  //!< yaw clockwise
  OcctVKey_NavPitchUp = 94,   //!< pitch counter-clockwise
  OcctVKey_NavPitchDown = 95, //!< pitch clockwise
  OcctVKey_NavReserved96 = 96,
  OcctVKey_NavReserved97 = 97,

  OcctVKey_NavThrustForward = 98,  //!< thrust +0.1
  OcctVKey_NavThrustBackward = 99, //!< thrust -0.1
  OcctVKey_NavThrustStop = 100,
  OcctVKey_NavSpeedIncrease = 101, //!< movement speed x2
  OcctVKey_NavSpeedDecrease = 102, //!< movement speed x0.5

  OcctVKey_NB = 103 //!< number of codes
};

//! Modifier bits of the key set's mask (the key bindings OR them with a code).
enum OcctVKeyFlags
{
  OcctVKeyFlags_NONE = 0,
  OcctVKeyFlags_SHIFT = 0x100,
  OcctVKeyFlags_CTRL = 0x200,
  OcctVKeyFlags_ALT = 0x400,
  OcctVKeyFlags_MENU = 0x800,
  OcctVKeyFlags_META = 0x1000
};

#endif
