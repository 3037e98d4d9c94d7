/// <summary>
/// The kinds of UI event that an event trigger dispatches, in the engine's numbering. The event
/// system raises them on the main thread, in frame order, from pointer input.
/// </summary>
public enum UIEventKind
{
    /// <summary>The pointer entered the element's rect.</summary>
    PointerEnter = 0,
    /// <summary>The pointer left the element's rect.</summary>
    PointerExit = 1,
    /// <summary>A pointer button went down over the element.</summary>
    PointerDown = 2,
    /// <summary>The pointer button that went down over the element came up (anywhere).</summary>
    PointerUp = 3,
    /// <summary>Down and up over the same element, without a drag in between.</summary>
    PointerClick = 4,
    /// <summary>The pointer moved while dragging the element.</summary>
    Drag = 5,
    /// <summary>A drag ended over the element.</summary>
    Drop = 6,
    /// <summary>The scroll wheel turned over the element.</summary>
    Scroll = 7,
    /// <summary>Once per frame for the selected element.</summary>
    UpdateSelected = 8,
    /// <summary>The element became the selected one.</summary>
    Select = 9,
    /// <summary>The element stopped being the selected one.</summary>
    Deselect = 10,
    /// <summary>A move (navigation) input while the element is selected.</summary>
    Move = 11,
    /// <summary>A pointer went down over a draggable element: a drag may follow.</summary>
    InitializePotentialDrag = 12,
    /// <summary>The pointer moved far enough for a drag to begin.</summary>
    BeginDrag = 13,
    /// <summary>The drag of the element ended.</summary>
    EndDrag = 14,
    /// <summary>A submit input while the element is selected.</summary>
    Submit = 15,
    /// <summary>A cancel input while the element is selected.</summary>
    Cancel = 16,
}

/// <summary>
/// The data of one UI event as script code receives it. The shell fills a new object for each
/// event, on the main thread; keeping it after the callback is safe (it is a copy).
/// </summary>
public class UIEventData
{
    /// <summary>Pointer position in screen coordinates (pixels).</summary>
    public Vector2 position;
    /// <summary>Pointer movement since the previous event, in screen coordinates.</summary>
    public Vector2 delta;
    /// <summary>Pointer button: 0 left (or a touch), 1 right, 2 middle.</summary>
    public int button;
    /// <summary>Clicks in a row so far (2 on a double click).</summary>
    public int clickCount;
}
