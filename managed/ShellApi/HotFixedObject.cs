using System;

/// <summary>
/// The description record handed to <see cref="HotFixAbsClass.Instantiate"/>: the class to
/// create, the scene objects and components it works with, and free key/value strings.
/// Plain data, filled by the shell on the main thread.
/// </summary>
[Serializable]
public partial class HotFixedObject
{
    /// <summary>Full name of the script class this record creates ("&lt;module&gt;.ClientApp" for the root).</summary>
    public string hotFixedClassName;
    /// <summary>The scene objects and components the class works with (the root gets its own object and component).</summary>
    public HotFixedData[] datas;
    /// <summary>Free key/value strings for the class; may be null.</summary>
    public HotFixedValue[] values;

    /// <summary>One scene object, or one component, handed to the class.</summary>
    [Serializable]
    public partial class HotFixedData
    {
        /// <summary>A name for the entry, chosen by whoever filled the record; may be null.</summary>
        public string objname;
        /// <summary>The scene object; may be null.</summary>
        public SceneObject o;
        /// <summary>The component; may be null.</summary>
        public Component compoent;
    }

    /// <summary>One key/value string pair.</summary>
    [Serializable]
    public partial class HotFixedValue
    {
        /// <summary>The key.</summary>
        public string strKey;
        /// <summary>The value.</summary>
        public string strValue;
    }
}
