using System;

// The description record handed to HotFixAbsClass.Instantiate: the class to create, the scene
// objects and components it works with, and free key/value strings.
[Serializable]
public partial class HotFixedObject
{
    public string hotFixedClassName;
    public HotFixedData[] datas;
    public HotFixedValue[] values;

    [Serializable]
    public partial class HotFixedData
    {
        public string objname;
        public SceneObject o;
        public Component compoent;
    }

    [Serializable]
    public partial class HotFixedValue
    {
        public string strKey;
        public string strValue;
    }
}
