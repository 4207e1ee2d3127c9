// Round tunnel blocks: world position for the fragment's glow bands.
uniform mat4 icam;
uniform float sz;
varying vec3 world;
varying float depth;
varying float shade;
varying float phase;

void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    world = (icam * eye).xyz;
    depth = -eye.z;
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    shade = 0.45 + 0.55 * abs(n.z);
    phase = world.z * 0.004 + sz * 0.03;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ProjectionMatrix * eye;
}
