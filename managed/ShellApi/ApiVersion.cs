using System.Reflection;

// The API version of this assembly, "major.minor": the minor part grows with every release that
// adds script-visible members, the major part when a member changes or goes. A module records
// the version it was compiled against; the shell refuses at load a module built against a newer
// API (or one that uses a member this API lacks) with one error naming both versions.
#if SHELL_API_NEXT
[assembly: AssemblyVersion("1.99.0.0")]
#elif SHELL_API_PREVIOUS
[assembly: AssemblyVersion("1.0.0.0")]
#else
[assembly: AssemblyVersion("1.4.0.0")]
#endif

#if SHELL_API_NEXT
// A member that only the next API has (the build of the load check's test fixtures).
public static partial class Global
{
    public static int NextApiOnly() { return 1; }
}
#endif
