// The kinds of UI event that an event trigger dispatches, in the engine's numbering.
public enum UIEventKind
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
}

// The data of one UI event as script code receives it: for pointer events the pointer position
// and its movement since the last event in screen coordinates, the pointer button (0 left,
// 1 right, 2 middle) and the click count. The shell fills a new object for each event.
public class UIEventData
{
    public Vector2 position;
    public Vector2 delta;
    public int button;
    public int clickCount;
}
